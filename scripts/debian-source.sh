# shellcheck shell=bash
# Sourced by the scripts that build libraries for Windows from Debian's source
# packages. debian_source PACKAGE=VERSION FOLDER [LABEL]: downloads that
# source package into FOLDER and unpacks it into FOLDER/src, or says why not on
# standard error (LABEL before each line) and returns 1.
debian_source() {
    local wanted=$1 folder=$2 label=${3:-debian-source}
    if ! (cd "$folder" && apt-get source --only-source --download-only "$wanted" >"$folder/source.log" 2>&1); then
        # No deb-src entry: add one of our own beside the system's, naming the
        # same archives and keys, so apt checks the sources' signatures as usual
        # (named for Qt's, the first to need it).
        local list=/etc/apt/sources.list.d/poyonpa-qt-source.sources f sudo=()
        [[ $(id -u) -eq 0 ]] || sudo=(sudo)
        printf '%s: adding %s\n' "$label" "$list" >&2
        for f in /etc/apt/sources.list.d/*.sources; do
            [[ $f == "$list" ]] && continue
            grep -q '^Types:.*\bdeb\b' "$f" || continue
            sed -n '/^Types:.*\bdeb\b/,/^$/p' "$f" | sed 's/^Types:.*/Types: deb-src/' | grep -v '^#'
            echo
        done | "${sudo[@]}" tee "$list" >/dev/null
        if [[ ! -s $list ]]; then
            printf '%s: no Debian archive found in /etc/apt/sources.list.d to take sources from\n' "$label" >&2
            return 1
        fi
        "${sudo[@]}" apt-get update -qq
        (cd "$folder" && apt-get source --only-source --download-only "$wanted" >"$folder/source.log" 2>&1) ||
            { cat "$folder/source.log" >&2; return 1; }
    fi
    # apt checked the files against the archive's signed index; dpkg-source
    # checks them against the .dsc and unpacks with Debian's own patches applied.
    (cd "$folder" && dpkg-source -x ./*.dsc src >"$folder/unpack.log" 2>&1) || { cat "$folder/unpack.log" >&2; return 1; }
}
