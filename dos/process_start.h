// The host process as both programs need it before they open any file.
#pragma once

#include "dos/dos_error.h"

namespace dos {

// Called first thing in main. Standard input, output and error that are
// closed are opened on /dev/null: otherwise the first file the program
// opens would take descriptor 1, and the screen's lines would be written
// into it. SIGPIPE is ignored: a console write into a pipe whose reader has
// gone (ordalyn | head -1) then fails like any other console write, with
// the fatal I/O stop, instead of ending the program without a word.
DosError PrepareProcess();

}  // namespace dos
