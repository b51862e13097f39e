#pragma once
// The menu toolkit's seams (Action, INotice, IWindow, TextBinding, FlagBinding...) now live with
// the toolkit; this name remains only until the last includes of it have moved to "ui/UiSeams.hpp".
#include "ui/UiSeams.hpp"
