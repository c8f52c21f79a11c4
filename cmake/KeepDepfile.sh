#!/bin/sh
# KeepDepfile.sh <compile command>
#
# The compiler launcher of the targets the layer check reads under Ninja:
# runs the compile, then keeps the dependency file it wrote (-MF <file>) as
# <file>.layers, since Ninja moves that file into its own log and deletes
# it. A hard link: nothing is copied, and nothing is ever half written.
"$@" || exit
depfile=
previous=
for argument; do
    case $previous in
        -MF) depfile=$argument ;;
    esac
    case $argument in
        -MF?*) depfile=${argument#-MF} ;;
    esac
    previous=$argument
done
[ -z "$depfile" ] || ln -f "$depfile" "$depfile.layers"
