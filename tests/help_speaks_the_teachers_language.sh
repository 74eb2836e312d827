#!/usr/bin/env bash
# --help of the window programs and ljudora-render in the teacher's language: Swedish under a
# Swedish setting (also where no Swedish locale is installed), English under English and C.
#   help_speaks_the_teachers_language.sh BIN_FOLDER
set -euo pipefail
bin=$1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM LC_ALL LC_MESSAGES LANG LANGUAGE
out=$(mktemp)
trap 'rm -f "$out"' EXIT
failed=0

# setting (environment words) | language
cases=(
  "LANG=sv_SE.UTF-8|sv"
  "LANG=C.UTF-8 LC_MESSAGES=sv_SE.UTF-8|sv"
  "LANG=en_US.UTF-8 LANGUAGE=sv|sv"
  "LANG=C.UTF-8|en"
  "LANG=en_GB.UTF-8|en"
  "LANG=sv_SE.UTF-8 LC_ALL=C.UTF-8|en"
)
for program in ljudora ljudora-egna-ljud ljudora-render; do
  for c in "${cases[@]}"; do
    setting=${c%|*} language=${c#*|}
    # shellcheck disable=SC2086
    env $setting timeout 20 "$bin/$program" --help >"$out"
    if [ "$language" = sv ]; then
      first='^Användning: ' other='Usage|shows|help$|version of|[Tt]he '
    else
      first='^Usage: ' other='Användning|visar|hjälpen|vilken version| och '
    fi
    if ! head -1 "$out" | grep -Eq "$first"; then
      echo "FAIL $program under $setting: not $language"; cat "$out"; failed=1
    elif grep -Eq "$other" "$out"; then
      echo "FAIL $program under $setting: the other language in: $(grep -E "$other" "$out")"
      failed=1
    else
      echo "ok   $program under $setting: $(head -1 "$out")"
    fi
  done
done
exit $failed
