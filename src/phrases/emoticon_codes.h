#pragma once
// The chat client's own text codes for its emoticons, in the places the editor's grid
// shows them: 11 columns by 9 rows of 26-pixel cells, numbered row by row.
#include <QString>
#include <QStringView>

namespace kavro::phrases {

inline constexpr int kEmoticonColumns = 11;
inline constexpr int kEmoticonRows = 9;
inline constexpr int kEmoticonCount = kEmoticonColumns * kEmoticonRows;
inline constexpr int kEmoticonCellSize = 26;

// The code of the given number (column + 11 × row); empty when there is none.
QStringView emoticonCode(int number);

// The number of the cell under the grid point (x, y) in pixels; -1 outside the grid.
int emoticonNumberAt(int x, int y);

// The code of the cell under the grid point; empty outside the grid.
QString emoticonCodeAt(int x, int y);

} // namespace kavro::phrases
