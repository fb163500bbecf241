#pragma once
void ShowError(const char* format, ...);
