#pragma once
// What a screen reader reads of the window's number fields.

// Gives the window's fields an accessible interface of their own where Qt's reports their
// text in a way a screen reader cuts short (see the source); elsewhere Qt's stays. Called
// before the window is created; safe to call again.
void InstallFieldAccessibility();
