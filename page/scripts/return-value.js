// A modal dialog's window.returnValue as JSON, empty for none, for
// ModalPageDialog to hand to the opener.

(function () {
    try {
        return window.returnValue === undefined ? '' : JSON.stringify(window.returnValue);
    } catch (e) {
        return '';
    }
})()
