// The art of notices and person cards: the eight icon sheets of the person card under "images\cmn"
// (reward stars, job types, division types, portrait status, and the four royal-family icons) and a
// sample notice panel "images\cmn\cmn_dlg_NoticePanel.bmp". Keyed sheets have the colour key
// (magenta) at pixel (0, 0).
#pragma once

#include <string>

// The sample notice background (400 x 160).
constexpr const char* SAMPLE_NOTICE_PANEL = "images\\cmn\\cmn_dlg_NoticePanel.bmp";

bool WriteNoticeSampleData(std::string& error);
