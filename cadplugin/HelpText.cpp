/*
 * Builds the help page's text from fixed pieces, then passes it to a probe library's GetManual
 * export, which may leave other text in its place.
 */
#include "cadplugin/HelpText.h"

#include "cadplugin/ModulePath.h"

namespace harvil {

std::wstring DefaultHelpText() {
    const wchar_t* const pieces[] = {
        L"简要说明\r\n",
        L"    1、首先选择“边坡特征数据”中所需的项目，如“坡面数据”、“地层线段1数据”等，然后点击“拾取线型”或“多点连线”。\r\n",
        L"    2、“拾取线型”是指CAD中线段，圆弧等的实体；选择样条曲线时，会要求输入曲线分段段数；“指定折线滑面”也可选取圆弧，再输入圆弧分段段数。\r\n",
        L"    3、“多点连线”是指用鼠标连续选点，所连成的线。比如坡面线有多条不连续的线段组成，用鼠标把几个线段端点连接成一条线段，形成坡面线。\r\n",
        L"    4、相应项目有数据时，图标会有一个红色的√。\r\n",
        L"    5、最后点击“导出数据”，在主程序Korvane中选择“导入”，即可形成边坡模型。\r\n",
        L"    6、主程序计算完毕后，选择导出“图形”，再回到本界面“导入图形”，即可导入滑面。\r\n",
        L"    7、设置中数量上限大于你常用的所需数量即可。\r\n\r\n",
    };
    std::wstring text;
    // The pieces are joined in order with no separator; each ends in "\r\n" already, and the last
    // adds an empty line.
    for (const wchar_t* piece : pieces) text += piece;
    return text;
}

std::wstring HelpText(const std::filesystem::path& probeLibrary) {
    std::wstring text = DefaultHelpText();
    CallProbeText(probeLibrary, "GetManual", text);
    return text;
}

}  // namespace harvil
