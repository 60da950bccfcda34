#pragma once

// The web engine hands its pictures to Qt through OpenGL contexts that share
// with one made for the whole application. When the engine's library is
// linked into the program, the engine has Qt make that context while the
// application object is constructed, which loads the OpenGL driver first
// (about 130 ms here, far longer from a cold disk). The program loads the
// engine after the title picture instead, and makes the context then.
//
// Before the application object: tells Qt that contexts are to share, with a
// stand-in, so that it makes none of its own.
void DeferEngineShareContext();

// Once the title picture is on the screen and before the engine's library is
// loaded: makes the context the engine finds as the application's.
void CreateEngineShareContext();
