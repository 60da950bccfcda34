// The last press user-press.js recorded, as [its link, whether it was seen],
// for ClickGate.

// Taken once: a later navigation of the same press is judged by what
// ClickGate keeps, and a press never lends its finding to the next.
(function () {
    var finding = window.__talverinPress;
    if (!finding || !finding.done || Date.now() - finding.at > 1500) return null;
    window.__talverinPress = null;
    return [finding.href, !!(finding.seen && finding.same)];
})()
