// For tests: the toolkit objects behind the platform's windows and controls.
#pragma once

#include <QMenuBar>
#include <QString>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

class RectControl;
class TabPanel;
class TextArea;
class Timer;
class Window;

// The control's widget; null before its Constructor and after its window has gone.
QWidget* NativeWidget(const RectControl& control);
// The window's top-level widget; null before its Constructor and after Close.
QWidget* NativeWindow(const Window& window);
// The window's content area, the widget its Width and Height measure.
QWidget* NativeContent(const Window& window);
QMenuBar* NativeMenuBar(const Window& window);
QTabBar* NativeTabBar(const TabPanel& panel);
// The page of tab `index` (0-based) of the panel, or null.
QWidget* NativePage(const TabPanel& panel, int index);
// The widget of a text area that takes the focus and the edit commands.
QWidget* NativeTextWidget(const TextArea& area);
// What a text area shows now.
QString NativeShownText(const TextArea& area);
bool NativeHidesSelection(const TextArea& area);
// The timer's QTimer; null until it was first switched on.
QTimer* NativeTimer(const Timer& timer);
