// The toolkit's floor: the least a Qt Widgets program of TovraCalc's size
// does. A 400 x 500 window with one label and one button.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.setFixedSize(400, 500);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Floor")));
    layout->addWidget(new QPushButton(QStringLiteral("Button")));
    window.show();
    return QApplication::exec();
}
