// The output lines of the analysis's status codes.
#include "model/CMySlide.h"

// Each listed code gets its own message under the same error prefix. Any code without a case,
// whatever its value, falls to the generic line, so a new status code needs a case here too.
std::wstring CMySlide::GetStatusText(int code) {
    switch (code) {
        case RET_NO_GROUND: return L">>错误：缺坡面线数据";
        case RET_NO_SOIL: return L">>错误：缺岩土数据";
        case RET_NO_ARC: return L">>错误：缺指定圆弧数据";
        case RET_NO_CENTRE_RANGE: return L">>错误：缺圆心搜索范围数据";
        case RET_NO_CIRCLE_OUT: return L">>错误：缺圆弧剪出入口数据";
        case RET_NO_PLINE: return L">>错误：缺折线滑面数据";
        case RET_FAILED: return L">>错误：计算失败";
        case RET_SURFACE_OUT_OF_SOIL: return L">>错误：滑面超出岩土层范围";
        case RET_ANCHOR_OUT_OF_SOIL: return L">>错误：锚杆超出岩土层范围";
        case RET_SURFACE_TOO_SMALL: return L">>错误：滑面太小";
        case RET_NOT_CONVERGED: return L">>错误：无法收敛迭代失败";
        case RET_PLINE_AGAINST_SLIDE: return L">>错误：折线滑面与边坡滑动方向相反（上坡一端低于下坡一端）";
        case RET_WATER_NOT_ASCENDING: return L">>错误：水位线的点未按X坐标从小到大排列";
        default: return L">>错误：未知错误";  // RET_OK and RET_NO_INTERSECTION among them
    }
}
