// placeholder until the emulated adapter lands
