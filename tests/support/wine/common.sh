# Sourced by the scripts of the Windows build's tests under Wine. Sets `wine`, `wineserver` and
# windows_path (scripts/wine-prefix.sh), and exports what the fixtures that have started left in
# the tests' work folder (fixture.sh): the virtual screen's DISPLAY and Wine desktop size, the
# FTP relay's port. The Wine prefix is the one WINEPREFIX names (scripts/test-windows.sh makes
# it).
#   load_fixture_facts WORK_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/wine-prefix.sh"

load_fixture_facts() {
    local facts
    for facts in "$1"/*.env; do
        if [ -e "$facts" ]; then
            source "$facts"
        fi
    done
}
