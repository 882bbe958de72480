#pragma once
// The legacy column sets of the settings window, laid out right from the first frame they are
// drawn. The GUI clips each column to the widths the set had when it began, and a new set begins
// with equal widths: widths set inside it would show its columns cut for that first frame.

#include <initializer_list>

// Begins the column set id of count columns (at most 16) without borders, its first columns of
// the widths given, one each; the columns after them share what is left. The set ends short of
// where a vertical scroll bar would stand, whether or not one is shown, so that it stands the same
// in the frame a scroll bar comes. When that moves a column, the set is begun again, so that its
// clipping follows the widths. End it with ImGui::Columns(1).
void beginColumns(const char* id, int count, std::initializer_list<float> widths);
// The same with every column of one width.
void beginEqualColumns(const char* id, int count, float width);
