#pragma once
// A generator's output file stored in the library's read-only data as it lies, under a
// hidden symbol, so a picture is stored once and never copied: the assembler includes the
// file at build time. Used at namespace scope inside asm(...); the symbol is then declared
// extern "C" const uint8_t symbol[].

#define KESTROVA_EMBED_BITMAP(symbol, path) \
  ".pushsection .rodata\n"                  \
  ".balign 64\n"                            \
  ".globl " symbol                          \
  "\n"                                      \
  ".hidden " symbol "\n" symbol             \
  ":\n"                                     \
  ".incbin \"" path                         \
  "\"\n"                                    \
  ".popsection\n"
