// The program's window: fixed at 400 x 500, without a title bar, showing one
// ContentView edge to edge with small window controls over its corner.
#pragma once

#include <QMainWindow>

namespace tovracalc {

class ContentView;

// A main window, so assistive technology announces it as the application's frame.
class AppWindow : public QMainWindow
{
public:
    explicit AppWindow(QWidget *parent = nullptr);

    ContentView *contentView() const;

    static constexpr QSize fixedSize{400, 500};

protected:
    // A press on the bare background drags the window, as a title bar would.
    void mousePressEvent(QMouseEvent *event) override;

private:
    ContentView *m_contentView;
};

} // namespace tovracalc
