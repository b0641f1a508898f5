#!/usr/bin/env bash
# The engine's folders include one another without a loop (a folder that includes another sits above it), and
# nothing in the engine includes a header of the game or of the program.
#
#   tests/engine/engine_layers_test.sh SOURCE_DIR
set -euo pipefail
engine_dir="${1:?usage: engine_layers_test.sh SOURCE_DIR}/engine"
cd "$engine_dir"

status=0
# "folder included-folder" for every include that crosses from one top folder of engine/ to another (render/gl
# counts as render); files directly in engine/ gather several folders and belong to none.
edges=$(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"engine/' --include='*.h' --include='*.cpp' . |
  sed -nE 's#^\./([^/:]+)/[^:]*:[[:space:]]*\#[[:space:]]*include[[:space:]]*"([a-z]+)/([^/"]+)/.*#\1 \2/\3#p')

if above=$(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(game|app)/' --include='*.h' --include='*.cpp' .); then
  echo "engine_layers: engine code includes the game or the program:"
  sed 's#^\./#  engine/#' <<<"$above"
  status=1
fi

pairs=$(grep -E ' engine/' <<<"$edges" | sed -E 's# engine/# #' | awk '$1 != $2' | sort -u || true)
if ! loop=$(tsort <<<"$pairs" 2>&1 >/dev/null) || [ -n "$loop" ]; then
  members=$(sed -nE 's/^tsort: ([a-z]+)$/\1/p' <<<"$loop" | paste -sd'|')
  echo "engine_layers: the engine's folders include one another in a loop: ${members//|/ -> }"
  echo "the includes that make it:"
  grep -rHE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"engine/($members)/" --include='*.h' --include='*.cpp' \
    $(tr '|' ' ' <<<"$members") | awk -F: '{ split($1, f, "/"); split($2, i, "/"); if (f[1] != i[2]) print "  engine/" $1 ": " $2 }'
  status=1
fi
[ "$status" = 0 ] && echo "engine_layers: $(wc -l <<<"$pairs") folder dependencies, no loop, nothing above the engine"
exit "$status"
