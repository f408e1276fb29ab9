#pragma once

// A BDF bitmap font holding the digit 0: FreeType opens it, but it has no
// outlines, so neither the overlay's encoder nor the GUI can draw with it.
inline const char* const bitmapFont =
    "STARTFONT 2.1\nFONT -tavlo-test-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
    "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 8\n"
    "FONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR zero\nENCODING 48\n"
    "SWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\nFF\n81\n81\n81\n81\n81\n81\nFF\n"
    "ENDCHAR\nENDFONT\n";
