#!/bin/dash
# The file work of one whole dialogue, done by dash: the floor that
# bench/dialogue_bench.cpp holds the tool against. Run in the starting
# directory with the received set archive.p01 to archive.p03, 7plus.exe and
# auto7.exe; AUTO7 names the decoder, the same one the tool's road runs.
# Each line is the counterpart of one command line of the dialogue. Where the
# two differ, this side does less, so the floor stays a floor:
# - dir/w ends with the byte count of the files, so it reads every entry's
#   size; ls -C reads none (ls -s would, but it is slower than dir/w itself).
# - copy keeps each file's date, one call more per file than cp.
# - pkunzip hands over to unzip -j, whose lines are shown, as here; finding
#   the archive and the program is its own work on top.
# The globs of dash read the directory once each, as the interpreter's
# wildcards must.
set -e
ls -C                 # dir/w, the extension question
ls -C                 # dir/w, the base-name question
mkdir archive         # md archive
cp archive.p* archive # copy archive.p* archive
cp 7plus.exe archive  # copy 7plus.exe archive
cp auto7.exe archive  # copy auto7.exe archive
cd archive            # cd archive
"$AUTO7"              # auto7
rm 7plus.exe          # del 7plus.exe
rm auto7.exe          # del auto7.exe
cd ..                 # cd..
rm archive.p*         # del archive.p*
cd archive            # cd archive
ls -C                 # dir/w, the unpack question
ls -C                 # dir/w, the unpacking menu
ls -C                 # dir/w, the archive-name question
unzip -j archive.zip  # pkunzip archive
cd ..                 # cd..
