// The Qt widgets under the standard controls.
#include "platform/vcl/ControlWidgets.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <limits>

namespace vcl::widgets {

// ---- SplitPushButton -------------------------------------------------------------------------

SplitPushButton::SplitPushButton(QWidget* parent) : QPushButton(parent) {}

void SplitPushButton::setSplit(bool on) {
    if (split_ == on) return;
    split_ = on;
    splitDown_ = false;
    update();
}

bool SplitPushButton::inSplitPart(QPoint pos) const {
    return split_ && pos.x() > width() - SplitPartWidth && pos.x() < width() && pos.y() >= 0 &&
           pos.y() < height();
}

void SplitPushButton::setImage(const QIcon& icon) {
    image_ = icon;
    updateGeometry();
    update();
}

void SplitPushButton::setImageOnly(bool on) {
    imageOnly_ = on;
    update();
}

bool SplitPushButton::hitButton(const QPoint& pos) const {
    return QPushButton::hitButton(pos) && !inSplitPart(pos);
}

void SplitPushButton::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (event->modifiers() & ~Qt::KeypadModifier) == 0) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void SplitPushButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && inSplitPart(event->position().toPoint())) {
        splitDown_ = true;
        update();
        event->accept();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void SplitPushButton::mouseReleaseEvent(QMouseEvent* event) {
    if (splitDown_ && event->button() == Qt::LeftButton) {
        splitDown_ = false;
        update();
        event->accept();
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}

void SplitPushButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (!image_.isNull()) {
        if (imageOnly_) option.text.clear();
        option.icon = image_;
        const int side = qMin(32, qMin(width(), height()) - 4);
        option.iconSize = QSize(side, side);
    }
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    QStyleOptionButton label = option;
    if (split_) label.rect.setRight(width() - SplitPartWidth - 1);
    painter.drawControl(QStyle::CE_PushButtonLabel, label);
    if (!split_) return;

    // The drop-down part: a separator line and a down arrow, sunken while pressed.
    const int left = width() - SplitPartWidth;
    const QRect part(left, 0, SplitPartWidth, height());
    if (splitDown_) painter.fillRect(part.adjusted(1, 2, -2, -2), palette().color(QPalette::Mid));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(left, 4, left, height() - 5);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(left + 1, 4, left + 1, height() - 5);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(left + 5, height() / 2 - 4, SplitPartWidth - 10, 8);
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}

// ---- MemoEditor ------------------------------------------------------------------------------

MemoEditor::MemoEditor(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
}

void MemoEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
        if (!isReadOnly()) insertPlainText(QStringLiteral("\t"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QString MemoEditor::toEditorBreaks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += u'\n';
        } else {
            out += c;
        }
    }
    return out;
}

void MemoEditor::setTextQuietly(const QString& text) {
    const QSignalBlocker quiet(this);
    setPlainText(toEditorBreaks(text));
}

QString MemoEditor::crlfText() const {
    QString out;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) out += u"\r\n";
        out += block.text();
    }
    return out;
}

bool MemoEditor::endsWithEmptyLine() const {
    // A block's length counts its separator, so an empty last block has length 1.
    return document()->lastBlock().length() <= 1;
}

void MemoEditor::moveCaretToStart() {
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
}

void MemoEditor::moveCaretToEnd() {
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
}

void MemoEditor::replaceSelection(const QString& text) {
    QTextCursor cursor = textCursor();
    cursor.insertText(toEditorBreaks(text));
    setTextCursor(cursor);
    ensureCursorVisible();
}

// ---- LimitedLineEdit -------------------------------------------------------------------------

namespace {

// Every masked line editor shares one style that answers the mask character per widget.
class MaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) {
            if (const auto* edit = dynamic_cast<const LimitedLineEdit*>(widget))
                if (!edit->maskCharacter().isNull()) return edit->maskCharacter().unicode();
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* maskStyle() {
    static QPointer<MaskStyle> style;
    if (!style) {
        style = new MaskStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

LimitedLineEdit::LimitedLineEdit(QWidget* parent) : QLineEdit(parent) {
    // QLineEdit's own limit would cut text that the program sets; ours only stops the user.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new LimitValidator(*this));
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { acceptedLength_ = static_cast<int>(text.size()); });
}

QValidator::State LimitedLineEdit::LimitValidator::validate(QString& input, int&) const {
    if (owner_.programSetting_ || owner_.limit_ <= 0) return Acceptable;
    const auto length = input.size();
    if (length <= owner_.limit_ || length <= owner_.acceptedLength_) return Acceptable;
    return Invalid;
}

void LimitedLineEdit::setInputLimit(int limit) {
    limit_ = limit < 0 ? 0 : limit;
}

void LimitedLineEdit::setProgramText(const QString& text) {
    programSetting_ = true;
    setText(text);
    programSetting_ = false;
    acceptedLength_ = static_cast<int>(this->text().size());
}

void LimitedLineEdit::setMaskCharacter(QChar c) {
    mask_ = c;
    if (c.isNull()) {
        setEchoMode(Normal);
        return;
    }
    if (style() != maskStyle()) setStyle(maskStyle());
    setEchoMode(Password);
    update();
}

} // namespace vcl::widgets
