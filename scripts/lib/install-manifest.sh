# shellcheck shell=bash
# Sourced by the tests that install a build folder somewhere of their own (a temporary prefix,
# cpack's staging). Every install rewrites the build folder's install_manifest.txt, and the one
# a user's own `cmake --install` left there is their list for removing that install again.
# keeping_install_manifest BUILD_FOLDER COMMAND...: runs COMMAND, then puts the manifest back as
# it was (or removes the one COMMAND wrote); one such run at a time in a build folder. Returns
# COMMAND's status.
keeping_install_manifest() {
    local build=$1
    shift
    (
        manifest=$build/install_manifest.txt
        saved=$manifest.kept
        flock 8
        had=0
        if [[ -f $manifest ]]; then
            cp -p "$manifest" "$saved"
            had=1
        fi
        status=0
        "$@" || status=$?
        if [[ $had == 1 ]]; then
            mv -f "$saved" "$manifest"
        else
            rm -f "$manifest"
        fi
        exit "$status"
    ) 8>"$build/install_manifest.lock"
}
