#pragma once

// Makes the font names of Windows that courses set their text in find the
// fonts Debian has with the same widths: Liberation Sans for Arial and MS Sans
// Serif, Liberation Serif for Times New Roman, Liberation Mono for Courier
// New, each also in the «Cyr» names of Russian Windows. Without it "Arial Cyr"
// finds the desktop's default face and "Courier New Cyr" is no longer
// monospace, so tables of a course's pages lose their columns.
//
// Only this process's font configuration is changed, not the system's; the
// web engine matches the fonts of its pages in this process. Safe to call
// more than once.
void AddWindowsFontNames();
