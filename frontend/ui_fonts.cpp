// The two TrueType fonts built into the program, taken from the font files
// at build time (ZARN2_FONT_KARLA and ZARN2_FONT_ROBOTO name them), so the
// windows before the game never depend on fonts installed on the player's
// machine.
#include "frontend/ui_imgui.h"

#ifndef ZARN2_FONT_KARLA
#error "the build names the Karla Regular font file in ZARN2_FONT_KARLA"
#endif
#ifndef ZARN2_FONT_ROBOTO
#error "the build names the Roboto Medium font file in ZARN2_FONT_ROBOTO"
#endif

asm(".pushsection .rodata\n"
    ".balign 16\n"
    "zarn2_font_karla_begin:\n"
    ".incbin \"" ZARN2_FONT_KARLA "\"\n"
    "zarn2_font_karla_end:\n"
    ".balign 16\n"
    "zarn2_font_roboto_begin:\n"
    ".incbin \"" ZARN2_FONT_ROBOTO "\"\n"
    "zarn2_font_roboto_end:\n"
    ".popsection\n");

extern "C" const unsigned char zarn2_font_karla_begin[], zarn2_font_karla_end[];
extern "C" const unsigned char zarn2_font_roboto_begin[], zarn2_font_roboto_end[];

UiFontData ui_font_karla_regular() {
    return {zarn2_font_karla_begin, size_t(zarn2_font_karla_end - zarn2_font_karla_begin)};
}

UiFontData ui_font_roboto_medium() {
    return {zarn2_font_roboto_begin, size_t(zarn2_font_roboto_end - zarn2_font_roboto_begin)};
}
