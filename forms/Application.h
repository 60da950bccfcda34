#pragma once

#include <QApplication>
#include <QLoggingCategory>

#include <concepts>
#include <functional>
#include <memory>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

template<typename T>
concept Form = std::derived_from<T, QWidget> && requires(T &form)
{
    form.FormCreate();
};

// The application object: it creates and owns the windows, ends the program
// when the first window (the main window) closes, and reports every exception
// that escapes an event handler in a critical message box, after which the
// event loop goes on with the windows as they were. Qt's own texts and the web
// engine speak Russian from the start.
class TApplication final : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;
    Q_DISABLE_COPY_MOVE(TApplication)

    static TApplication *instance()
    {
        return static_cast<TApplication *>(QCoreApplication::instance());
    }

    // Derived from the executable's file name; the caption of the error report.
    QString Title() const { return title_; }

    // Creates a window from its stored design, sets the caller's global
    // reference to it, then runs its creation handler, which may already use
    // that reference. The first window created is the main window. The
    // reference is cleared when the window goes, so it must outlive this
    // object, as a global does.
    template<Form T>
    void CreateForm(T *&reference)
    {
        auto form = std::make_unique<T>();
        reference = form.get();
        adopt(std::move(form), [&reference] { reference = nullptr; });
        runHandler([&reference] { reference->FormCreate(); });
        logStep(reference);
    }

    // Shows the main window as its design says and runs the event loop.
    int Run();

    // Reports an error to the user. The box is shown from the event loop, not
    // from inside the failing handler, so a handler never nests a modal loop
    // of its own just by failing.
    void ShowException(const QString &message);

    bool notify(QObject *receiver, QEvent *event) override;

signals:
    // Emitted for every error report, before its box is shown.
    void exceptionShown(const QString &message);

private:
    void adopt(std::unique_ptr<QWidget> form, std::function<void()> forget);
    void runHandler(const std::function<void()> &handler);
    void logStep(const QWidget *form) const;

    struct OwnedForm
    {
        std::unique_ptr<QWidget> form;
        std::function<void()> forget; // clears the form's global reference
    };

    QString title_;
    std::vector<OwnedForm> forms_;
    QWidget *mainForm_ = nullptr;
};
