#pragma once

#include <QApplication>

#include <concepts>
#include <functional>
#include <memory>
#include <vector>

template<typename T>
concept Form = std::derived_from<T, QWidget> && requires(T &form)
{
    form.FormCreate();
};

// The application object: it creates and owns the windows, ends the program
// when the first window (the main window) closes, and shows the program's
// error report, after which the event loop goes on with the windows as they
// were. Qt's own texts and the web engine speak Russian from the start.
//
// Errors are values: whoever finds one reports it here. No exception is to
// leave an event handler, as Qt's event dispatch is not built to pass one on.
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
        std::unique_ptr<T> form;
        const bool shownAhead = dynamic_cast<T *>(ahead_.get()) != nullptr;
        if (shownAhead)
            form.reset(static_cast<T *>(ahead_.release()));
        else
            form = std::make_unique<T>();
        reference = form.get();
        adopt(std::move(form), [&reference] { reference = nullptr; });
        if (!shownAhead)
            emit FormConstructed(reference);
        reference->FormCreate();
        logStep(reference);
    }

    // Makes a window before its turn and shows it at once: the title picture
    // must be on the screen before the main window is made, though the main
    // window comes first in the order of creation. Its turn comes with
    // CreateForm, which then takes this window instead of making another and
    // runs its creation handler.
    template<Form T>
    void ShowAhead(T *&reference)
    {
        Q_ASSERT(!ahead_);
        auto form = std::make_unique<T>();
        reference = form.get();
        aheadForget_ = [&reference] {
            reference = nullptr;
        };
        emit FormConstructed(reference);
        reference->show();
        ahead_ = std::move(form);
    }

    // Shows the main window as its design says and runs the event loop.
    int Run();

    // Reports an error to the user in a critical box with the program's
    // title. The box is shown from the event loop, not from inside the
    // failing handler, so a handler never nests a modal loop of its own just
    // by failing.
    void ShowError(const QString &message);

    bool notify(QObject *receiver, QEvent *event) override;

signals:
    // A window has been made from its design and its global reference set;
    // its creation handler runs next.
    void FormConstructed(QWidget *form);
    // Emitted for every error report, before its box is shown.
    void ErrorShown(const QString &message);

private:
    void adopt(std::unique_ptr<QWidget> form, std::function<void()> forget);
    void logStep(const QWidget *form) const;

    struct OwnedForm
    {
        std::unique_ptr<QWidget> form;
        std::function<void()> forget; // clears the form's global reference
    };

    QString title_;
    std::vector<OwnedForm> forms_;
    // A window shown ahead whose turn has not come.
    std::unique_ptr<QWidget> ahead_;
    std::function<void()> aheadForget_;
    QWidget *mainForm_ = nullptr;
};
