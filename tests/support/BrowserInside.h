#pragma once

#include "CourseSearch.h"
#include "PageBoundary.h"
#include "PagePrinting.h"
#include "SearchMode.h"
#include "SearchResults.h"
#include "WebBrowser.h"

// The parts of the page area that only the tests and the benchmarks look at,
// kept out of its public face.
struct BrowserInside
{
    static const PageBoundary &Boundary(const TWebBrowser &browser) { return *browser.boundary_; }
    static PagePrinting &Printing(const TWebBrowser &browser) { return *browser.printing_; }
    static CourseSearch &Search(const TWebBrowser &browser) { return *browser.search_; }
    // The page the search's results are shown in; null until the first results.
    static SearchResults *Results(const TWebBrowser &browser)
    {
        return browser.searchMode_->Results();
    }
};
