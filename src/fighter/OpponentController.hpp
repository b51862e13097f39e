#pragma once
// The replica components live with the rest of the remote-fighter code.
#include "remote/OpponentController.hpp"
