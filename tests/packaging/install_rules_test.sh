#!/usr/bin/env bash
# cmake --install puts the product where a system looks for it, and nothing outside the prefix and
# DESTDIR it is given: install_rules_test.sh BUILD_DIR. Below /usr the files are those the package
# holds (package_files.txt); below any other prefix the same below that prefix, with the zsh
# completion in site-functions, where an administrator's go.
set -uo pipefail
build_dir=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=same_lines.sh
. "$here/same_lines.sh"
# What the package holds, below PREFIX instead of /usr.
package_files_below() {
    if [ "$1" = /usr ]; then
        cat "$here/package_files.txt"
    else
        sed -e 's|/zsh/vendor-completions/|/zsh/site-functions/|' -e "s|^\./usr/|.$1/|" "$here/package_files.txt" |
            LC_ALL=C sort
    fi
}
for prefix in /usr /usr/local; do
    destination=$work/$prefix
    if ! DESTDIR=$destination cmake --install "$build_dir" --prefix "$prefix" >"$work/log" 2>&1; then
        cat "$work/log"
        echo "FAILED: cmake --install --prefix $prefix"
        failures=$((failures + 1))
        continue
    fi
    same_lines "the files installed below $prefix" "$(package_files_below "$prefix")" \
        "$(cd "$destination" && find . -type f | LC_ALL=C sort)"
done

# A staging prefix without DESTDIR, as a user tries an install without root: all of it lands below
# the prefix, and the folders of the system's udev rules and firewalld services are left as they were.
stage=$work/stage
touch "$work/before"
if ! cmake --install "$build_dir" --prefix "$stage" >"$work/log" 2>&1; then
    cat "$work/log"
    echo "FAILED: cmake --install --prefix $stage"
    failures=$((failures + 1))
fi
same_lines "the files installed below the staging prefix" "$(package_files_below "$stage")" \
    "$(cd / && find ".$stage" -type f | LC_ALL=C sort)"
same_lines "what the staging install wrote outside its prefix" "" \
    "$(grep -v "^$stage/" "$build_dir/install_manifest.txt")"
same_lines "the system's udev rules and firewalld services after it" "" \
    "$(find /etc/udev /etc/firewalld /usr/lib/udev/rules.d /usr/lib/firewalld -newer "$work/before" 2>/dev/null)"
exit $((failures > 0))
