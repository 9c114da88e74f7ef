#include "ui/content_view.h"

#include "ui/accessible_widgets.h"
#include "ui/app_gradient.h"
#include "ui/calculate_button.h"
#include "ui/contrast.h"
#include "ui/decorations.h"
#include "ui/heading.h"
#include "ui/look.h"
#include "ui/notice.h"
#include "ui/plug_picker.h"
#include "ui/result_box.h"
#include "ui/screen_reader.h"
#include "ui/section.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <optional>

namespace tovracalc {

namespace {

// Shown verbatim: the button's label comes from the state, not from a translation.
const QString calculateLabel = QStringLiteral("Calculate");
const QString bruskLabel = QStringLiteral("NEŘEŠ");

QLabel *makeCaption(const QString &text, int bottomPadding = 0)
{
    auto *caption = new QLabel(text);
    caption->setFont(pixelFont(caption->font(), 14, QFont::Medium));
    caption->setContentsMargins(0, 0, 0, bottomPadding);
    return caption;
}

QWidget *withTopPadding(QWidget *widget, int padding)
{
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, padding, 0, 0);
    layout->addWidget(widget);
    return holder;
}

// The stock bezel is nearly white and would hide the white label. Built once
// and shared by every window, so the bezels the style caches under the
// palette's key are cached once, not again for each window ever opened.
const QPalette &aboutBezelPalette()
{
    static const QPalette bezel = [] {
        QPalette palette = QGuiApplication::palette();
        palette.setColor(QPalette::ButtonText, nearWhite());
        palette.setColor(QPalette::Button, aboutBezel());
        return palette;
    }();
    return bezel;
}

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The picker's rows are keyed by their supplier's id.
std::optional<Plug> plugOfRow(const QComboBox *picker, int row)
{
    return plugFromName(picker->itemData(row).toString().toStdString());
}

QString rowKey(Plug plug)
{
    return toQString(id(plug));
}

} // namespace

ContentView::ContentView(QWidget *parent) : QWidget(parent), m_appGradient(makeAppGradient())
{
    installAccessibleInterfaces();
    createWidgets();
    createLayout();
    createConnections();
    applyLook();
    setFocusProxy(m_amountEdit);
    refresh();
}

const ContentState &ContentView::state() const
{
    return m_state;
}

// The style's own padding, where the layout leaves the amount to the platform.
int ContentView::defaultPadding() const
{
    return style()->pixelMetric(QStyle::PM_LayoutTopMargin);
}

void ContentView::createWidgets()
{
    //: The program's name, the window's heading and the notices' window
    //: title: a name, kept as it is.
    m_heading = new Heading(tr("TovraCalc"));
    m_heading->setObjectName(QStringLiteral("heading"));
    m_heading->setFont(pixelFont(font(), 28, QFont::Bold));
    m_heading->setContentsMargins(0, 0, 0, 20);

    m_amountEdit = new AmountField;
    m_amountEdit->setObjectName(QStringLiteral("amountEdit"));
    m_amountEdit->setFrame(false);
    m_amountEdit->setAlignment(Qt::AlignCenter);
    m_amountEdit->setFixedWidth(controlWidth);

    m_plugPicker = new PlugPicker;
    m_plugPicker->setObjectName(QStringLiteral("plugPicker"));
    m_plugPicker->setFixedWidth(controlWidth);

    m_calculateButton = new CalculateButton(defaultPadding());
    m_calculateButton->setObjectName(QStringLiteral("calculateButton"));
    // Outside a dialog a push button ignores Enter unless it is auto-default.
    m_calculateButton->setAutoDefault(true);

    m_resultBox = new ResultBox;
    m_resultBox->setObjectName(QStringLiteral("resultBox"));
    //: Names the box that shows the result, the amount times the supplier's
    //: factor in grams; its caption and its name for screen readers.
    m_resultBox->setAccessibleName(tr("Real Amount"));
    // The box's own near-white would hide the ring, so the view draws it outside.
    m_resultBox->installEventFilter(this);

    //: A button's label: shows a notice from the program's maker.
    m_aboutButton = new RingedButton(tr("About"), aboutBezelPalette());
    m_aboutButton->setObjectName(QStringLiteral("aboutButton"));
    m_aboutButton->setAutoDefault(true);
    m_aboutButton->setFont(pixelFont(font(), 14, QFont::Medium));
}

void ContentView::createLayout()
{
    //: The caption above the field the amount is typed into.
    QLabel *amountCaption = makeCaption(tr("Enter Amount"));
    auto *amountSection =
        new Section(amountCaption, m_amountEdit, 4, SectionBox{8, fieldFill(), fieldOutline()});
    amountSection->setObjectName(QStringLiteral("amountSection"));
    //: The caption above the list the supplier is picked from. "Plug" means
    //: a supplier.
    QLabel *plugCaption = makeCaption(tr("Select Plug"));
    auto *plugSection = new Section(plugCaption, m_plugPicker, 4, SectionBox{6, fieldFill(), std::nullopt});
    plugSection->setObjectName(QStringLiteral("plugSection"));
    //: Names the box that shows the result, the amount times the supplier's
    //: factor in grams; its caption and its name for screen readers.
    QLabel *resultCaption = makeCaption(tr("Real Amount"), 2);
    auto *resultSection =
        new Section(resultCaption, m_resultBox, style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing));
    m_textsOnBackground = {m_heading, amountCaption, plugCaption, resultCaption};
    resultSection->setObjectName(QStringLiteral("resultSection"));

    auto *column = new QVBoxLayout(this);
    column->setSpacing(20);
    column->addStretch();
    const QList<QWidget *> rows{m_heading,     amountSection,
                                plugSection,   m_calculateButton,
                                resultSection, withTopPadding(m_aboutButton, defaultPadding())};
    for (QWidget *child : rows) {
        column->addWidget(child, 0, Qt::AlignHCenter);
    }
    column->addStretch();
}

void ContentView::createConnections()
{
    connect(m_amountEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_state.typeAmount(text.toStdString());
        refresh();
    });
    connect(m_plugPicker, &QComboBox::currentIndexChanged, this, &ContentView::pickPlug);
    connect(m_calculateButton, &QPushButton::clicked, this, &ContentView::calculate);
    connect(m_aboutButton, &QPushButton::clicked, this, [this] {
        m_state.pressAbout();
        refresh();
    });
}

// Only a calculation that wrote a result is told, also when the result is
// the one shown before: the person asked for it. One that wrote nothing (an
// empty amount) would only repeat an old result. The button turning red is
// told with the result, once, as it happens: only the eye sees it otherwise,
// and a screen reader would read the new label only on coming back to it.
void ContentView::calculate()
{
    const bool writesAResult = m_state.calculateWritesAResult();
    const bool wasRed = m_state.bruskActivated;
    m_state.calculate();
    refresh();
    if (!writesAResult) {
        return;
    }
    m_resultBox->announceResult(m_state.bruskActivated && !wasRed ? turnedRedNotice() : QString());
}

// Told with Brusk's result as Calculate turns red. A person presses the
// button with a key or a click, so it has the focus, and a screen reader that
// speaks the focused control's new name says NEŘEŠ itself: then the notice
// does not say it again.
QString ContentView::turnedRedNotice()
{
    if (screenReaderSpeaksTheFocusRenamed()) {
        //: What a screen reader says after the result (the infinity sign) as
        //: Calculate turns red, after calculating with the supplier Brusk;
        //: the screen reader says the button's new label itself. Brusk is a
        //: name, kept as it is.
        return tr("The button turned red: Brusk gives no result. Pick another supplier to calculate.");
    }
    //: What a screen reader says after the result (the infinity sign) as
    //: Calculate turns red and its label becomes %1, NEŘEŠ, after
    //: calculating with the supplier Brusk. Brusk is a name, kept as it is.
    return tr("The button turned red and reads %1: Brusk gives no result. Pick another supplier to "
              "calculate.")
        .arg(bruskLabel);
}

// Runs only when the user moves the picker to another row: refresh() blocks
// its own updates.
void ContentView::pickPlug(int row)
{
    if (const std::optional<Plug> plug = plugOfRow(m_plugPicker, row)) {
        m_state.pickPlug(*plug);
    }
    refresh();
}

void ContentView::refresh()
{
    // Compared as the state holds it, in UTF-8: text that does not survive
    // the round trip (a pasted lone surrogate) is still what the person typed,
    // and writing it back would move their cursor and wipe their undo history.
    if (m_amountEdit->text().toStdString() != m_state.amount) {
        const QSignalBlocker blocker(m_amountEdit);
        m_amountEdit->setText(toQString(m_state.amount));
    }
    refreshPicker();
    m_calculateButton->setText(m_state.bruskActivated ? bruskLabel : calculateLabel);
    // NEŘEŠ is a word of no language a screen reader speaks here, and its red
    // is seen, not heard: the description says what it means and what to do.
    // Set only when it changes: Qt tells assistive technology of every call.
    //: A screen reader's description of the Calculate button while it reads
    //: NEŘEŠ on red, after calculating with the supplier Brusk, which gives
    //: no amount (the result is the infinity sign). Picking another supplier
    //: makes it Calculate again. Brusk is a name, kept as it is.
    const QString description =
        m_state.bruskActivated
            ? tr("Shown in red: Brusk gives no result. Pick another supplier to calculate.")
            : QString();
    if (m_calculateButton->accessibleDescription() != description) {
        m_calculateButton->setAccessibleDescription(description);
    }
    m_calculateButton->setAlert(m_state.bruskActivated);
    m_resultBox->setResult(toQString(m_state.realAmount));
    refreshNotices();
}

void ContentView::refreshPicker()
{
    const QSignalBlocker blocker(m_plugPicker);
    const std::vector<Plug> plugs = m_state.availablePlugs();
    bool rowsMatch = m_plugPicker->count() == static_cast<int>(plugs.size());
    for (int row = 0; rowsMatch && row < m_plugPicker->count(); ++row) {
        rowsMatch = plugOfRow(m_plugPicker, row) == plugs[static_cast<std::size_t>(row)];
    }
    if (!rowsMatch) {
        m_plugPicker->clear();
        for (const Plug plug : plugs) {
            m_plugPicker->addItem(toQString(rawValue(plug)), rowKey(plug));
        }
    }
    m_plugPicker->setCurrentRow(m_plugPicker->findData(rowKey(m_state.selectedPlug)));
}

void ContentView::refreshNotices()
{
    if (m_state.showZandelMessage && !m_makerNotice) {
        //: The notice About shows: the maker's name and a year, kept as they are.
        m_makerNotice = openNotice(tr("Zandel Enterprise 2025"), QString(), [this](bool acknowledged) {
            m_makerNotice = nullptr;
            m_state.closeMakerNotice(acknowledged);
            refresh();
        });
    }
    if (m_state.showUnlockMessage && !m_unlockNotice) {
        //: The heading of the notice that a hidden fifth supplier, Brusk, can now
        //: be picked. Brusk is a name, kept as it is.
        const QString heading = tr("Brusk Unlocked!");
        //: The same notice's message: "plug" means a supplier, Brusk is its name.
        const QString message = tr("plug brusk is now available");
        m_unlockNotice = openNotice(heading, message, [this](bool) {
            m_unlockNotice = nullptr;
            m_state.closeUnlockNotice();
            refresh();
        });
    }
}

Notice *ContentView::openNotice(const QString &title, const QString &message,
                                std::function<void(bool)> onClosed)
{
    //: The button that answers a notice.
    auto *notice = new Notice(title, message, tr("OK"), this);
    //: The program's name, the window's heading and the notices' window
    //: title: a name, kept as it is.
    notice->setWindowTitle(tr("TovraCalc"));
    notice->setAttribute(Qt::WA_DeleteOnClose);
    connect(notice, &QDialog::finished, this,
            [notice, onClosed = std::move(onClosed)] { onClosed(notice->acknowledged()); });
    notice->open();
    emit noticeOpened(notice);
    return notice;
}

QRectF ContentView::resultRingArea() const
{
    const QRectF box(QRect(m_resultBox->mapTo(this, QPoint()), m_resultBox->size()));
    return box.adjusted(-resultRingOffset, -resultRingOffset, resultRingOffset, resultRingOffset);
}

// The designed look draws its texts in colours of its own, white over its
// gradient and black on the field's light box; the high-contrast look leaves
// every colour to the palette.
void ContentView::applyLook()
{
    const bool plain = isHighContrast(palette());
    QPalette onBackground;
    if (!plain) {
        onBackground.setColor(QPalette::WindowText, Qt::white);
    }
    for (QWidget *text : std::as_const(m_textsOnBackground)) {
        text->setPalette(onBackground);
    }
    // The field's box behind it is the section's, in either look.
    QPalette field;
    field.setColor(QPalette::Base, Qt::transparent);
    if (!plain) {
        field.setColor(QPalette::Text, Qt::black);
    }
    m_amountEdit->setPalette(field);
}

void ContentView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange) {
        applyLook();
    }
    QWidget::changeEvent(event);
}

bool ContentView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_resultBox && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        update(resultRingArea().toAlignedRect());
    }
    return QWidget::eventFilter(watched, event);
}

void ContentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (isHighContrast(palette())) {
        painter.fillRect(rect(), palette().color(QPalette::Window));
        if (m_resultBox->hasFocus()) {
            drawPlainFocusRing(painter, resultRingArea(), cornerRadius + resultRingOffset,
                               palette().color(QPalette::WindowText));
        }
        return;
    }
    fillOnThisThread(painter, rect(), m_appGradient);
    drawSoftShadow(painter,
                   QRectF(QRect(m_calculateButton->mapTo(this, QPoint()), m_calculateButton->size())));
    if (m_resultBox->hasFocus()) {
        drawFocusRing(painter, resultRingArea(), cornerRadius + resultRingOffset);
    }
}

} // namespace tovracalc
