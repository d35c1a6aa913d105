#!/usr/bin/env bash
# wine_runner.sh EXE [ARGS...]: a Windows program under Wine, in the network
# namespace this script runs in. Wine's sockets are its server's, so the
# prefix gets a server of this namespace's own while the program runs; none
# may run elsewhere for the prefix meanwhile.
set -u
exe=$1
shift
wineserver -p
wine "$exe" "$@"
status=$?
wineserver -k
wineserver -w
exit $status
