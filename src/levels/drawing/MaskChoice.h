#pragma once

// The colouring scene's outline: the picture the drawing book left in
// GameManager::shapeSelection picks entry shapeSelection − 1 of the scene's mask list.
namespace MaskChoice {

// The list entry for a picture number among `count` outlines. A number the list has no outline
// for (0 before the book chose, or a stale one) gives the first outline, with a warning.
int pictureIndex(int shapeSelection, int count);

// Hooks the choice into every paint canvas's wake-up and full-screen set-up and into the mask
// list's stepping. Once per process; later calls do nothing.
void install();

}  // namespace MaskChoice
