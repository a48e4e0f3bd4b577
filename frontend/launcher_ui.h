// Colours and sizes the launcher's pages share (Dear ImGui).
#pragma once

#include <imgui.h>

inline ImVec4 launcher_rgba(int r, int g, int b, int a = 255) {
    return ImVec4(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f);
}

inline const ImVec4 kLauncherAccentGreen = launcher_rgba(0, 206, 0);
inline const ImVec4 kLauncherBrightGreen = launcher_rgba(48, 232, 48);
inline const ImVec4 kLauncherDarkGreen = launcher_rgba(0, 26, 0);
inline const ImVec4 kLauncherTitleYellow = launcher_rgba(206, 206, 0);
inline const ImVec4 kLauncherNoteGrey = launcher_rgba(154, 154, 184);
inline const ImVec4 kLauncherErrorRed = launcher_rgba(255, 90, 90);
inline const ImVec4 kLauncherBackground = launcher_rgba(26, 26, 46);

// Form rows: the label at the left edge, the field at x = 300, 360 px wide.
inline constexpr float kLauncherFieldX = 300.0f;
inline constexpr float kLauncherFieldWidth = 360.0f;

// A form row's label, aligned with the field that follows on the same line.
inline void launcher_row_label(const char* label) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
}
inline void launcher_note(const char* text) { ImGui::TextColored(kLauncherNoteGrey, "%s", text); }
