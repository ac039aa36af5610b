#pragma once
// A recorder.
