// The yardstick for launch times: the smallest Qt Widgets program that shows a window of the size
// a document window opens at and notes its first paint the way Tolvex's launch log does, so
// tools/launch_time.py can time both alike and report what Tolvex adds to Qt's own start.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>

namespace {

class PlainWindow : public QMainWindow
{
public:
    PlainWindow()
    {
        menuBar()->addMenu(QStringLiteral("File"));
        setCentralWidget(new QPlainTextEdit(this));
        resize(1280, 1000);   // a document window's first size
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // Noted once the painted frame has gone out, as the launch log notes it.
            QTimer::singleShot(0, this, [] {
                std::fputs("first paint of PlainWindow\n", stderr);
                std::fflush(stderr);
            });
        }
        return QMainWindow::event(event);
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    PlainWindow window;
    window.show();
    return QApplication::exec();
}
