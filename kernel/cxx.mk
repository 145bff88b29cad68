# The C++ compile rule shared by the Kbuild files of kernel/ (included from
# them, so the kernel's flag variables are in scope).  Needs NP_ROOT.
# ---- C++: the kernel's own flags minus the C-only ones --------------------
# Taking KBUILD_CFLAGS keeps the ABI (code model, red zone, no SSE/x87),
# retpolines, return thunks, SLS hardening, stack protector and fentry
# exactly as the kernel was built.  The C-only options are dropped: the
# fixed list below, and whatever else the C++ compiler reports as valid for
# C only (probed once with an empty file, so another kernel's new C option
# does not break the build).
NP_CXX ?= $(subst gcc,g++,$(CC))

np-c-only-flags := -std=gnu11 -std=gnu89 -Werror=strict-prototypes \
	-Werror=implicit-function-declaration -Werror=implicit-int \
	-Werror=incompatible-pointer-types -Werror=designated-init \
	-Wno-pointer-sign -Wno-main -fno-builtin-wcslen -Wstrict-prototypes \
	-Wmissing-prototypes -Wold-style-definition -Wdeclaration-after-statement \
	-Wimplicit-function-declaration -Wimplicit-int -Wmissing-parameter-type \
	-Wold-style-declaration -Wnested-externs -Werror=int-conversion \
	-Wno-alloc-size-larger-than

np-kernel-flags0 := $(filter-out $(np-c-only-flags), \
	$(KBUILD_CPPFLAGS) $(KBUILD_CFLAGS) $(KBUILD_CFLAGS_MODULE))
np-c-only-probed := $(shell echo | LC_ALL=C $(NP_CXX) $(np-kernel-flags0) -fsyntax-only -x c++ - 2>&1 | \
	sed -n "s/.*command-line option '\([^']*\)' is valid for C\/ObjC but not for C++.*/\1/p")
np-kernel-flags := $(filter-out $(np-c-only-probed), $(np-kernel-flags0))

NP_CXX_WERROR ?= -Werror
np-cxx-flags := -std=gnu++20 -ffreestanding -fno-exceptions -fno-rtti \
	-fno-threadsafe-statics -fno-use-cxa-atexit -fno-unwind-tables \
	-fno-asynchronous-unwind-tables -Wall -Wextra $(NP_CXX_WERROR) \
	-Wframe-larger-than=2048 -fmacro-prefix-map=$(NP_ROOT)/=
# extra flags for one whole build (the gate's self-test); empty otherwise
NP_CXX_EXTRA ?=

np-cxx-includes := -I$(NP_ROOT)/platform $(addprefix -I$(NP_ROOT)/,$(sort $(patsubst %/,%,$(dir \
	$(shell cd $(NP_ROOT) && find module -name '*.h')))))

cxx_flags = -Wp,-MMD,$(depfile) $(np-kernel-flags) $(np-cxx-flags) $(NP_CXX_EXTRA) \
	$(np-cxx-includes) $(basename_flags) $(modname_flags)

# objtool with the kernel's own arguments; anything it prints fails the
# object (a wrong-flags build passes every runtime test, only objtool sees it)
ifdef CONFIG_OBJTOOL
np_objtool = ; out=$$($(objtool) $(objtool-args) $@ 2>&1); rc=$$?; \
	if [ -n "$$out" ]; then printf '%s\n' "$$out" >&2; fi; \
	if [ $$rc -ne 0 ] || [ -n "$$out" ]; then \
		echo "objtool: $@ rejected" >&2; rm -f $@; exit 1; fi
endif

quiet_cmd_cxx_o_cpp = C++ $(quiet_modtag) $@
      cmd_cxx_o_cpp = $(NP_CXX) $(cxx_flags) -c -o $@ $< $(np_objtool)

$(obj)/%.o: $(src)/%.cpp FORCE
	$(call if_changed_dep,cxx_o_cpp)
