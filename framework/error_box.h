#pragma once
// The library's error box: a formatted message in a modal box with the caption "Error".

// Formats the arguments with printf rules and shows the text in a modal message box
// without owner window, with the caption "Error" and the error icon; returns when the box
// is closed. The whole message is shown, however long. A null format shows nothing.
// Never throws: it is called from inside interface methods.
void ShowError(const char* format, ...) noexcept __attribute__((format(printf, 1, 2)));
