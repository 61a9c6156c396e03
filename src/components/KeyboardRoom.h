// The room a generated editor leaves below its last line, so that a field near its end can be
// scrolled clear of the on-screen keyboard, and the scroll bar of a page that holds such an editor.
#pragma once

class QScrollArea;

namespace KeyboardRoom {
constexpr int kHeight = 550;

// The area shows its vertical scroll bar only while what it holds, less the keyboard's room, is
// taller than the area: a page that fits shows no bar (the room still scrolls, for the keyboard).
void ShowScrollBarOnlyForContent(QScrollArea& area);
}
