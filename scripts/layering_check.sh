#!/usr/bin/env bash
# Checks the module's layering against module/layers.txt, the table the
# build makes its layer libraries from:
#  - every header and source under module/ belongs to a layer (or is a
#    public header in module/include/), and every source sits in a source/
#    folder, where the build picks it up;
#  - a module file includes only headers of its own layer, of the layers
#    below it, the public headers and the platform header; a public header
#    includes only public headers;
#  - a file of tools/ includes nothing of module/ but the public headers;
#  - with --archives, no layer library refers to a symbol that only a
#    higher layer's library defines.
#
#   layering_check.sh [--expect-fail] [--as LAYER FILE]... [--tool FILE]...
#                     [--archives LIB...]
#
# --as checks FILE as if it were a module file of LAYER, --tool as if it
# were a file of tools/.  --archives takes the layer libraries lowest first,
# one per layer of the table.  Exit 0 when everything is clean; with
# --expect-fail, exit 0 only when a fault is flagged and each file given
# with --as or --tool is among the flagged ones.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
table="$root/module/layers.txt"
platform_header="vexa_platform.h"

expect_fail=0
extra_files=()
extra_layers=()
tool_extra=()
archives=()
while [ $# -gt 0 ]; do
  case "$1" in
    --expect-fail) expect_fail=1; shift ;;
    --as) [ $# -ge 3 ] || { echo "usage: --as LAYER FILE" >&2; exit 2; }
          extra_layers+=("$2"); extra_files+=("$3"); shift 3 ;;
    --tool) [ $# -ge 2 ] || { echo "usage: --tool FILE" >&2; exit 2; }
            tool_extra+=("$2"); shift 2 ;;
    --archives) shift; while [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; do archives+=("$1"); shift; done ;;
    *) echo "usage: $0 [--expect-fail] [--as LAYER FILE]... [--tool FILE]... [--archives LIB...]" >&2; exit 2 ;;
  esac
done

bad=0
declare -A flagged=()
fail() {   # fail FILE LINE MESSAGE (LINE may be empty)
  echo "layering: $1${2:+:$2}: $3"
  bad=1
  flagged["$1"]=1
}

# ---- the table ------------------------------------------------------------
declare -A layer_rank=()       # layer -> 0, 1, ... lowest first
declare -A folder_layer=()     # folder -> layer of its unclaimed files
declare -A stem_layer=()       # folder/stem -> layer
layers=()
current=""
lineno=0
while IFS= read -r line || [ -n "$line" ]; do
  lineno=$((lineno + 1))
  line=${line%%#*}
  read -r -a words <<< "$line"
  [ ${#words[@]} -gt 0 ] || continue
  if [ "${words[0]}" = "layer" ]; then
    if [ ${#words[@]} -ne 2 ] || [ -n "${layer_rank[${words[1]}]+x}" ]; then
      echo "layering: $table:$lineno: bad layer line"; exit 2
    fi
    current=${words[1]}
    layer_rank[$current]=${#layers[@]}
    layers+=("$current")
    continue
  fi
  [ -n "$current" ] || { echo "layering: $table:$lineno: folder before any layer"; exit 2; }
  folder=${words[0]}
  if [ ${#words[@]} -eq 1 ]; then
    [ -z "${folder_layer[$folder]+x}" ] || { echo "layering: $table:$lineno: $folder given twice"; exit 2; }
    folder_layer[$folder]=$current
  else
    for stem in "${words[@]:1}"; do
      [ -z "${stem_layer[$folder/$stem]+x}" ] || { echo "layering: $table:$lineno: $folder/$stem given twice"; exit 2; }
      stem_layer[$folder/$stem]=$current
    done
  fi
done < "$table"

# layer_of REL: the layer of a file given relative to module/, or "" when no
# line covers it; "public" for module/include/.
layer_of() {
  local rel=$1 dir file stem
  dir=${rel%/*}
  [ "$dir" != "$rel" ] || { echo ""; return; }
  if [ "$dir" = "include" ]; then echo public; return; fi
  file=${rel##*/}
  stem=${file%.*}
  dir=${dir%/source}
  if [ -n "${stem_layer[$dir/$stem]+x}" ]; then echo "${stem_layer[$dir/$stem]}"; return; fi
  echo "${folder_layer[$dir]-}"
}

# ---- the module's files -----------------------------------------------------
declare -A header_path=()      # header name -> path relative to module/
declare -A file_layer=()       # path (relative to root) -> layer
module_files=()
while IFS= read -r f; do
  rel=${f#module/}
  layer=$(layer_of "$rel")
  if [ -z "$layer" ]; then
    fail "$f" "" "no layer of module/layers.txt covers this file"
    continue
  fi
  case "$f" in
    *.cpp) [[ "$rel" == */source/* ]] || fail "$f" "" "a source outside a source/ folder is not built" ;;
  esac
  case "$f" in
    *.h)
      name=${rel##*/}
      if [ -n "${header_path[$name]+x}" ]; then
        fail "$f" "" "header name also used by module/${header_path[$name]}"
      fi
      header_path[$name]=$rel ;;
  esac
  file_layer[$f]=$layer
  module_files+=("$f")
done < <(cd "$root" && find module -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) | sort)

for i in "${!extra_files[@]}"; do
  [ -n "${layer_rank[${extra_layers[$i]}]+x}" ] || { echo "layering: no layer ${extra_layers[$i]}"; exit 2; }
  file_layer[${extra_files[$i]}]=${extra_layers[$i]}
  module_files+=("${extra_files[$i]}")
done

# quoted_includes FILE: the names of its #include "..." lines, with line numbers
quoted_includes() {
  local path=$1
  [ "${path#/}" != "$path" ] || path="$root/$path"
  awk '{ if (match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]*"/)) {
           s = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", s); sub(/"$/, "", s); print NR " " s } }' "$path"
}

# ---- module includes --------------------------------------------------------
for f in "${module_files[@]}"; do
  layer=${file_layer[$f]}
  while read -r ln inc; do
    name=${inc##*/}
    if [ "$name" = "$platform_header" ]; then
      continue
    fi
    if [ -z "${header_path[$name]+x}" ]; then
      fail "$f" "$ln" "includes \"$inc\", which is neither a module header nor the platform header"
      continue
    fi
    target_layer=$(layer_of "${header_path[$name]}")
    if [ "$target_layer" = "public" ]; then
      continue
    fi
    if [ "$layer" = "public" ]; then
      fail "$f" "$ln" "public header includes $name of layer $target_layer"
    elif [ "${layer_rank[$target_layer]}" -gt "${layer_rank[$layer]}" ]; then
      fail "$f" "$ln" "layer $layer includes $name of the higher layer $target_layer"
    fi
  done < <(quoted_includes "$f")
done

# ---- tools ------------------------------------------------------------------
tool_files=()
while IFS= read -r f; do tool_files+=("$f"); done < <(cd "$root" && find tools -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) | sort)
tool_files+=("${tool_extra[@]}")
for f in "${tool_files[@]}"; do
  while read -r ln inc; do
    name=${inc##*/}
    if [ -n "${header_path[$name]+x}" ] && [ "$(layer_of "${header_path[$name]}")" != "public" ]; then
      fail "$f" "$ln" "a tool includes the module internal $name (only module/include/ is for tools)"
    fi
  done < <(quoted_includes "$f")
done

# ---- symbols of the layer libraries -----------------------------------------
if [ ${#archives[@]} -gt 0 ]; then
  if [ ${#archives[@]} -ne ${#layers[@]} ]; then
    echo "layering: ${#archives[@]} libraries given for ${#layers[@]} layers"; exit 2
  fi
  tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
  for i in "${!archives[@]}"; do
    nm -u --format=posix "${archives[$i]}" 2>/dev/null | awk 'NF>=2 && $2=="U"{print $1}' | sort -u > "$tmp/undef.$i"
    # strong definitions only: an inline function may be emitted weakly anywhere
    nm --defined-only --format=posix "${archives[$i]}" 2>/dev/null \
      | awk 'NF>=2 && $2 ~ /^[TDBRGS]$/ {print $1}' | sort -u > "$tmp/def.$i"
  done
  for i in "${!archives[@]}"; do
    for ((j = i + 1; j < ${#archives[@]}; j++)); do
      while read -r sym; do
        [ -n "$sym" ] || continue
        fail "${archives[$i]}" "" "layer ${layers[$i]} refers to $sym ($(echo "$sym" | c++filt)), defined by the higher layer ${layers[$j]}"
      done < <(comm -12 "$tmp/undef.$i" "$tmp/def.$j")
    done
  done
fi

if [ $expect_fail -eq 1 ]; then
  missed=0
  for f in "${extra_files[@]}" "${tool_extra[@]}"; do
    if [ -z "${flagged[$f]+x}" ]; then echo "layering: expected $f to be flagged, it was not"; missed=1; fi
  done
  if [ $bad -eq 1 ] && [ $missed -eq 0 ]; then echo "layering violation detected, as expected"; exit 0; fi
  [ $bad -eq 1 ] || echo "expected a layering violation to be flagged, none was"
  exit 1
fi
if [ $bad -eq 0 ]; then
  echo "layering check: clean (${#module_files[@]} module files in ${#layers[@]} layers," \
       "${#tool_files[@]} tool files, ${#archives[@]} layer libraries)"
fi
exit $bad
