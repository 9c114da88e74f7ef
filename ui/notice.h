// A notice with a single "OK". Escape or closing the window dismisses it too,
// but only "OK" counts as acknowledging it. It asks the window manager for a
// title bar with a close button only, and is wide enough for its message on
// one line and its title in the title bar, in every language.
#pragma once

#include <QMessageBox>

namespace tovracalc {

class Notice : public QMessageBox
{
    Q_OBJECT

public:
    Notice(const QString &title, const QString &message, const QString &okText, QWidget *parent);

    // True once the notice was closed with its "OK".
    bool acknowledged() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void fitTextsInOneLine();

    QPushButton *m_okButton;
};

} // namespace tovracalc
