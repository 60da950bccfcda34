#pragma once

// Hands memory the program has freed back to the system.
//
// With a screen reader attached, every page shown makes the accessibility
// layer and the engine allocate and free many megabytes across their threads,
// and the C library keeps what was freed: over 100 page switches the
// program's private memory grew by 40 MB while the memory actually in use grew
// by little more than one. Called once a page has loaded, this keeps the
// program's size flat.
void ReturnFreedMemory();
