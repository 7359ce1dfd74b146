#!/usr/bin/env bash
# The collection as ansible-core checks one, offline: collection_checks_test.sh COLLECTION_DIR VERSION
# Its Python compiles; ansible-test's sanity tests pass, all but those that first install their
# tools with pip (ansible-doc, import, pep8, pylint, runtime-metadata, validate-modules, yamllint);
# ansible-doc shows each module's documentation; its playbooks pass ansible-playbook's syntax check,
# the readdress one with the example plan; and ansible-galaxy builds it, with the product's
# version. Everything is written in a temporary copy.
set -uo pipefail
collection=$(realpath "$1")
version=$2
command -v ansible-test >/dev/null || {
    echo "ansible-test is missing (ansible-core); skipped"
    exit 77
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home TMPDIR=$work PYTHONPYCACHEPREFIX=$work/pycache ANSIBLE_HOME=$work/ansible
export ANSIBLE_COLLECTIONS_PATH=$work/collections ANSIBLE_LOCAL_TEMP=$work/ansible/tmp ANSIBLE_CONFIG=$work/ansible.cfg
copy=$work/collections/ansible_collections/tq7/converters
mkdir -p "$(dirname "$copy")" "$HOME"
: >"$work/ansible.cfg"
cp -r "$collection" "$copy"
failures=0
check() {
    local what=$1
    shift
    if ! output=$("$@" 2>&1); then
        echo "$output"
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}

mapfile -t sources < <(find "$copy/plugins" -name '*.py')
check "py_compile of the collection's Python" /usr/bin/python3 -m py_compile "${sources[@]}"

needs_pip=(ansible-doc import pep8 pylint runtime-metadata validate-modules yamllint)
check "ansible-test sanity" bash -c "cd '$copy' && ansible-test sanity --python 3.11 ${needs_pip[*]/#/--skip-test }"

for module in tq7_facts tq7_network tq7_reboot; do
    doc=$(ansible-doc -t module "tq7.converters.$module" 2>&1)
    if ! grep -q "^> TQ7.CONVERTERS.${module^^} " <<<"$doc" || ! grep -q "^EXAMPLES:" <<<"$doc" ||
        ! grep -q "^RETURN VALUES:" <<<"$doc" || grep -q "WARNING" <<<"$doc"; then
        echo "$doc"
        echo "FAILED: ansible-doc tq7.converters.$module"
        failures=$((failures + 1))
    fi
done
check "ansible-doc shows the shared options" bash -c "ansible-doc tq7.converters.tq7_network | grep -q 'password_file'"

playbooks=$copy/playbooks
check "syntax of the inventory playbook" ansible-playbook --syntax-check "$playbooks/inventory.yml"
check "syntax of the readdress playbook and its example plan" \
    ansible-playbook --syntax-check "$playbooks/readdress.yml" -e "tq7_plan=$playbooks/readdress.example.yml"

check "ansible-galaxy collection build" ansible-galaxy collection build "$copy" --output-path "$work/built"
check "the collection's version is the product's, $version" test -f "$work/built/tq7-converters-$version.tar.gz"

exit $((failures > 0))
