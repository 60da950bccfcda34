"""Reads the accessible tree of one process over AT-SPI once, as a screen
reader does when a window appears, prints how many objects it read and then
stays connected, listening, until it is ended."""

import sys

import pyatspi


def walk(accessible):
    read = 1
    try:
        accessible.name
        accessible.getRole()
        children = accessible.childCount
    except Exception:
        return read
    for index in range(children):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            read += walk(child)
    return read


def main():
    pid = int(sys.argv[1])
    read = 0
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.get_process_id() == pid:
            read += walk(application)
    print(read, flush=True)
    if read:
        pyatspi.Registry.registerEventListener(lambda event: None, "object", "focus", "window")
        pyatspi.Registry.start()


main()
