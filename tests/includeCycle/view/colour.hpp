#pragma once
// A leaf beside the circle.
