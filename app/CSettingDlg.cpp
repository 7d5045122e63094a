#include "app/CSettingDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

#include "app/DataExchange.h"
#include "app/DialogButtons.h"
#include "model/CSetting.h"
#include "model/KorvaneCodes.h"
#include "model/SectionLimits.h"
#include "model/StoredDefaults.h"

namespace {

// A main method as the list names it. "简化BISHOP" is the list's own spelling (the check box
// reads "简化Bishop法").
struct MethodEntry {
    const char16_t* text;
    int bit;
};
const MethodEntry kSwedishEntry{u"瑞典条分法", CALMETHOD_SWEDISH};
const MethodEntry kBishopEntry{u"简化BISHOP", CALMETHOD_BISHOP};
const MethodEntry kExplicitEntry{u"传递系数法(KT显式)", CALMETHOD_TRF_EXPLICIT};
const MethodEntry kImplicitEntry{u"传递系数法(R/K隐式)", CALMETHOD_TRF_IMPLICIT};

// The check boxes in bit order: box i stands for bit 1 << i.
const char16_t* const kCheckTexts[7] = {
    u"瑞典条分法",          u"简化Bishop法",          u"传递系数法(KT显式)",
    u"传递系数法(R/K隐式)", u"工程师团法(α=平均坡度)", u"Spencer法(λ=1)",
    u"Morgenstern-Price法(λ=正弦函数)",
};

// The search modes' entries, by CircleSearchMode.
const char16_t* const kSearchModes[kCircleSearchModes.values.size()] = {u"指定圆心与半径", u"指定圆心搜索范围", u"指定圆弧入口与出口", u"全自动搜索"};

QString Str(const char16_t* text) { return QString::fromUtf16(text); }

// The picture of a slide to the left: a slope whose face falls to the left, the slip circle
// through it and an arrow pointing left. Drawn on a 64 × 48 grid, y down.
QImage LeftSlideImage() {
    constexpr int kW = 64;
    constexpr int kH = 48;
    constexpr qreal kRatio = 2.0;  // sharp on screens of twice the density
    QImage image(static_cast<int>(kW * kRatio), static_cast<int>(kH * kRatio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kRatio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Toe on the left at y 40, face up to the crest at (42, 14), then level.
    const QPolygonF surface({QPointF(1, 40), QPointF(18, 40), QPointF(42, 14), QPointF(63, 14)});
    QPainterPath soil;
    soil.addPolygon(QPolygonF(surface) << QPointF(63, 47) << QPointF(1, 47));
    soil.closeSubpath();
    p.fillPath(soil, QColor(222, 190, 140));
    // The slip circle where it runs through the soil: the circle clipped to the soil.
    p.save();
    p.setClipPath(soil);
    p.setPen(QPen(QColor(200, 30, 30), 2.0));
    p.setBrush(QColor(235, 150, 110));
    p.drawEllipse(QPointF(32, 6), 30, 30);
    p.restore();
    p.setPen(QPen(QColor(110, 70, 30), 1.5));
    p.drawPolyline(surface);
    // The arrow, in the open air in front of the face.
    p.setPen(QPen(QColor(20, 60, 200), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(24, 28), QPointF(6, 28));
    p.setBrush(QColor(20, 60, 200));
    p.drawPolygon(QPolygonF({QPointF(2, 28), QPointF(9, 24), QPointF(9, 32)}));
    return image;
}

// "向左" gets the picture, "向右" its mirror image. A button that already has an icon keeps it.
void SetDirectionIcons(QRadioButton* left, QRadioButton* right) {
    const QImage image = LeftSlideImage();
    const std::pair<QRadioButton*, QImage> icons[] = {{left, image}, {right, image.mirrored(true, false)}};
    for (const auto& [button, picture] : icons) {
        if (!button->icon().isNull()) continue;
        button->setIcon(QIcon(QPixmap::fromImage(picture)));
        button->setIconSize(QSize(64, 48));
    }
}

QRadioButton* Radio(const char16_t* text, QWidget* parent) { return new QRadioButton(Str(text), parent); }

}  // namespace

CSettingDlg::CSettingDlg(QWidget* parent) : CDataDialog(parent) {
    setWindowTitle(QStringLiteral("工程设置"));

    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setMaxLength(kMaxNameUnits);

    auto* purposeBox = new QGroupBox(QStringLiteral("计算目标"), this);
    m_purposeFs = Radio(u"计算稳定系数", purposeBox);
    m_purposeThrust = Radio(u"计算剩余下滑力", purposeBox);
    m_fstLabel = new QLabel(QStringLiteral("安全系数(0.01-10):"), purposeBox);
    m_fstEdit = new QLineEdit(purposeBox);
    auto* purposeGrid = new QGridLayout(purposeBox);
    purposeGrid->addWidget(m_purposeFs, 0, 0);
    purposeGrid->addWidget(m_purposeThrust, 0, 1);
    purposeGrid->addWidget(m_fstLabel, 1, 0);
    purposeGrid->addWidget(m_fstEdit, 1, 1);

    auto* surfaceBox = new QGroupBox(QStringLiteral("滑面类型"), this);
    m_circular = Radio(u"圆弧滑面", surfaceBox);
    m_polyline = Radio(u"指定折线滑面", surfaceBox);
    m_sliceLabel = new QLabel(QStringLiteral("圆弧条分块数(5-500)："), surfaceBox);
    m_sliceEdit = new QLineEdit(surfaceBox);
    m_searchLabel = new QLabel(QStringLiteral("指定圆弧滑面的方法： "), surfaceBox);
    m_searchList = new QComboBox(surfaceBox);
    auto* surfaceGrid = new QGridLayout(surfaceBox);
    surfaceGrid->addWidget(m_circular, 0, 0);
    surfaceGrid->addWidget(m_polyline, 0, 1);
    surfaceGrid->addWidget(m_sliceLabel, 1, 0);
    surfaceGrid->addWidget(m_sliceEdit, 1, 1);
    surfaceGrid->addWidget(m_searchLabel, 2, 0);
    surfaceGrid->addWidget(m_searchList, 2, 1);

    auto* stressBox = new QGroupBox(QStringLiteral("应力分析方法"), this);
    m_totalStress = Radio(u"总应力法", stressBox);
    m_effectiveStress = Radio(u"有效应力法，考虑孔隙水压力。", stressBox);
    auto* stressNote = new QLabel(QStringLiteral("注：采用近似方法计算，既孔隙水压力=静水压力。"), stressBox);
    auto* stressColumn = new QVBoxLayout(stressBox);
    stressColumn->addWidget(m_totalStress);
    stressColumn->addWidget(m_effectiveStress);
    stressColumn->addWidget(stressNote);

    auto* methodBox = new QGroupBox(QStringLiteral("计算及复核方法"), this);
    m_methodList = new QComboBox(methodBox);
    auto* methodColumn = new QVBoxLayout(methodBox);
    auto* mainRow = new QHBoxLayout;
    mainRow->addWidget(new QLabel(QStringLiteral("主要计算方法："), methodBox));
    mainRow->addWidget(m_methodList, 1);
    methodColumn->addLayout(mainRow);
    methodColumn->addWidget(new QLabel(QStringLiteral("复核计算方法："), methodBox));
    for (size_t i = 0; i < m_checks.size(); ++i) {
        m_checks[i] = new QCheckBox(Str(kCheckTexts[i]), methodBox);
        methodColumn->addWidget(m_checks[i]);
    }
    methodColumn->addStretch(1);

    auto* directionBox = new QGroupBox(QStringLiteral("滑动方向"), this);
    m_left = Radio(u"向左", directionBox);
    m_right = Radio(u"向右", directionBox);
    auto* directionRow = new QHBoxLayout(directionBox);
    directionRow->addWidget(m_left);
    directionRow->addWidget(m_right);
    directionRow->addStretch(1);

    auto* transferBox = new QGroupBox(QStringLiteral("传递系数法其它设置"), this);
    m_setZeroCheck = new QCheckBox(QStringLiteral("中间条块下滑力为负值时，本条块下滑力设置为0。"), transferBox);
    m_setParallelCheck = new QCheckBox(QStringLiteral("地震水平作用力方向设置为平行于滑面。"), transferBox);
    auto* transferColumn = new QVBoxLayout(transferBox);
    transferColumn->addWidget(m_setZeroCheck);
    transferColumn->addWidget(m_setParallelCheck);

    const DefaultsButtonRow buttons = MakeDefaultsButtonRow(*this);
    m_defaultButton = buttons.defaults;
    m_setDefaultButton = buttons.setDefault;
    m_buttons = buttons.okCancel;

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("工程名称："), this));
    nameRow->addWidget(m_nameEdit, 1);
    auto* leftColumn = new QVBoxLayout;
    leftColumn->addWidget(purposeBox);
    leftColumn->addWidget(surfaceBox);
    leftColumn->addWidget(stressBox);
    leftColumn->addStretch(1);
    auto* rightColumn = new QVBoxLayout;
    rightColumn->addWidget(methodBox);
    rightColumn->addWidget(directionBox);
    auto* columns = new QHBoxLayout;
    columns->addLayout(leftColumn, 1);
    columns->addLayout(rightColumn, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addLayout(columns);
    layout->addWidget(transferBox);
    layout->addLayout(buttons.row);

    // The purpose and the surface type decide which methods apply: their radios rebuild the
    // method controls. The stress and direction radios only set their member.
    const auto setAndRebuild = [this](int& member, int value) {
        member = value;
        UpdateMethodControls();
    };
    connect(m_purposeFs, &QRadioButton::clicked, this, [=, this] { setAndRebuild(Purpose, PURPOSE_FS); });
    connect(m_purposeThrust, &QRadioButton::clicked, this, [=, this] { setAndRebuild(Purpose, PURPOSE_THRUST); });
    connect(m_circular, &QRadioButton::clicked, this, [=, this] { setAndRebuild(SurfaceType, SURFACE_CIRCULAR); });
    connect(m_polyline, &QRadioButton::clicked, this, [=, this] { setAndRebuild(SurfaceType, SURFACE_POLYLINE); });
    connect(m_totalStress, &QRadioButton::clicked, this, [this] { AnalysisMethod = STRESS_TOTAL; });
    connect(m_effectiveStress, &QRadioButton::clicked, this, [this] { AnalysisMethod = STRESS_EFFECTIVE; });
    connect(m_left, &QRadioButton::clicked, this, [this] { Direction = SLIDE_LEFT; });
    connect(m_right, &QRadioButton::clicked, this, [this] { Direction = SLIDE_RIGHT; });
    connect(m_defaultButton, &QPushButton::clicked, this, &CSettingDlg::OnDefault);
    connect(m_setDefaultButton, &QPushButton::clicked, this, &CSettingDlg::OnSetDefault);
}

void CSettingDlg::SetFrom(const CSetting& s) {
    Name = s.Name;
    Purpose = s.Purpose;
    Fst = s.Fst;
    AnalysisMethod = s.AnalysisMethod;
    Direction = s.Direction;
    SurfaceType = s.SurfaceType;
    SliceNum = s.SliceNum;
    GetSurface = s.GetSurface;
    CMethod = s.CMethod;
    CMethodCheck = s.CMethodCheck;
    NMethod = s.NMethod;
    NMethodCheck = s.NMethodCheck;
    SetZero = s.SetZero;
    SetParallel = s.SetParallel;
}

void CSettingDlg::CopyTo(CSetting& s) const {
    s.Name = Name;
    // A radio group's index or a list's mode is the code it stands for (each group lists its codes
    // in their set's order).
    s.Purpose = kCalcPurposes.Or(Purpose, s.Purpose);
    s.Fst = Fst;
    s.AnalysisMethod = kStressMethods.Or(AnalysisMethod, s.AnalysisMethod);
    s.Direction = kSlideDirections.Or(Direction, s.Direction);
    s.SurfaceType = kSlipSurfaceTypes.Or(SurfaceType, s.SurfaceType);
    s.SliceNum = SliceNum;
    s.GetSurface = kCircleSearchModes.Or(GetSurface, s.GetSurface);
    s.CMethod = CMethod;
    s.CMethodCheck = CMethodCheck;
    s.NMethod = NMethod;
    s.NMethodCheck = NMethodCheck;
    s.SetZero = SetZero;
    s.SetParallel = SetParallel;
}

void CSettingDlg::DoDataExchange(CDataExchange& dx) {
    CDataDialog::DoDataExchange(dx);
    dx.Text(m_nameEdit, Name);
    dx.Radio({m_purposeFs, m_purposeThrust}, Purpose);
    dx.Text(m_fstEdit, Fst, SectionLimits::kFst.min, SectionLimits::kFst.max);
    dx.Radio({m_totalStress, m_effectiveStress}, AnalysisMethod);
    dx.Radio({m_left, m_right}, Direction);
    dx.Radio({m_circular, m_polyline}, SurfaceType);
    dx.Text(m_sliceEdit, SliceNum, SectionLimits::kSliceNum.min, SectionLimits::kSliceNum.max);
}

void CSettingDlg::OnInitDialog() {
    CDataDialog::OnInitDialog();
    SetDirectionIcons(m_left, m_right);
    m_searchList->clear();
    for (const char16_t* mode : kSearchModes) m_searchList->addItem(Str(mode));
    m_searchList->setCurrentIndex(GetSurface);
    UpdateMethodControls();
}

void CSettingDlg::UpdateMethodControls() {
    UpdateData(true);  // a refused field keeps its member; the rebuild goes on regardless
    m_searchList->setCurrentIndex(IsCircleSearchMode(GetSurface) ? GetSurface : -1);

    const bool polyline = SurfaceType != SURFACE_CIRCULAR;
    const bool thrust = Purpose == PURPOSE_THRUST;
    // The section's rules say which methods apply and which entry a stored method shows.
    const int offered = CSetting::MainMethods(SurfaceType, Purpose);
    const int mainMethod = CSetting::OfferedMainMethod(SurfaceType, Purpose, polyline ? NMethod : CMethod);
    m_methodList->clear();
    for (const MethodEntry& e : {kSwedishEntry, kBishopEntry, kExplicitEntry, kImplicitEntry}) {
        if (!(offered & e.bit)) continue;
        m_methodList->addItem(Str(e.text));
        if (e.bit == mainMethod) m_methodList->setCurrentIndex(m_methodList->count() - 1);
    }

    // Every box shows its bit of the shown pair's mask, greyed or not: a greyed box that kept a
    // tick from another mode or from the other surface type would carry that bit into this mask
    // on OK, and one never set from the mask would drop its bit.
    const int enabledBits = CSetting::OfferedCheckMethods(SurfaceType, Purpose);
    const int shownBits = (polyline ? NMethodCheck : CMethodCheck) & CSetting::KeptCheckMethods(SurfaceType);
    for (size_t i = 0; i < m_checks.size(); ++i) {
        const int bit = 1 << i;
        m_checks[i]->setEnabled((enabledBits & bit) != 0);
        m_checks[i]->setChecked((shownBits & bit) != 0);
    }

    m_fstLabel->setEnabled(thrust);
    m_fstEdit->setEnabled(thrust);
    for (QWidget* w : {static_cast<QWidget*>(m_sliceLabel), static_cast<QWidget*>(m_sliceEdit),
                       static_cast<QWidget*>(m_searchLabel), static_cast<QWidget*>(m_searchList)})
        w->setEnabled(!polyline);
    m_setZeroCheck->setChecked(SetZero);
    m_setParallelCheck->setChecked(SetParallel);
    UpdateData(false);
}

bool CSettingDlg::ReadMethodControls() {
    const QString mainText = m_methodList->currentText();
    const bool circular = SurfaceType == SURFACE_CIRCULAR;
    // An entry of no known text: the circle's default, or the implicit form.
    int chosen = circular ? CALMETHOD_BISHOP : CALMETHOD_TRF_IMPLICIT;
    for (const MethodEntry& e : {kSwedishEntry, kBishopEntry, kExplicitEntry, kImplicitEntry})
        if (mainText == Str(e.text)) chosen = e.bit;
    int checks = 0;
    for (size_t i = 0; i < m_checks.size(); ++i)
        if (m_checks[i]->isChecked()) checks |= 1 << i;
    checks &= CSetting::KeptCheckMethods(SurfaceType);
    (circular ? CMethod : NMethod) = chosen;
    (circular ? CMethodCheck : NMethodCheck) = checks;
    GetSurface = SEARCH_GIVEN_CIRCLE;  // an entry of no known text
    for (const CircleSearchMode mode : kCircleSearchModes.values)
        if (m_searchList->currentText() == Str(kSearchModes[mode])) GetSurface = mode;
    SetZero = m_setZeroCheck->isChecked();
    SetParallel = m_setParallelCheck->isChecked();
    return UpdateData(true);
}

void CSettingDlg::accept() {
    // One reading, one message: the base's accept would read the fields a second time.
    if (ReadMethodControls()) QDialog::accept();
}

void CSettingDlg::OnDefault() {
    CSetting s;
    CopyTo(s);
    StoredDefaults::ApplyBuiltInSettings(s);
    SetFrom(s);
    UpdateData(false);
    UpdateMethodControls();
}

void CSettingDlg::OnSetDefault() {
    // A refused field would otherwise be stored with its old value beside the new ones.
    if (!ReadMethodControls()) return;
    CSetting s;
    CopyTo(s);
    StoredDefaults::WriteSettingDefaults(s);  // an unwritable store fails silently
}
