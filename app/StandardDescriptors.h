#pragma once

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed. A
// launcher may start the program with standard error closed; the next file
// opened (the display connection) would then take descriptor 2 and receive the
// log. Call it first in main, before anything opens a file.
void openClosedStandardDescriptors();
