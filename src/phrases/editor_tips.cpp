#include "phrases/editor_tips.h"

namespace kavro::phrases {

EditorTip firstTip()
{
    // Worded slightly differently from the fourth tip, which also leads back to 1.
    return {1, QStringLiteral(u"Tip：在文字中插入合适的表情，会让语句更生动。")};
}

EditorTip nextTip(int number)
{
    switch (number) {
    case 1:
        return {2, QStringLiteral(u"Tip：给短语添加描述文字会使您管理更方便。")};
    case 2:
        return {3, QStringLiteral(u"Tip：设置好描述文字的颜色，寻找的时候一目了然。")};
    case 3:
        return {4, QStringLiteral(u"Tip：单个分类内的短语数量不宜超过百条。")};
    default:
        return {1, QStringLiteral(u"Tip：在文字中插入合适的表情，会让您的语句更生动。")};
    }
}

} // namespace kavro::phrases
