/*
 * Derives the sizes and corners of the nested box areas from the content size and the edge widths,
 * with the border's top-left corner as origin.
 */
#include <Rocket/Core/Box.h>

namespace Rocket::Core {

Vector2f Box::GetSize(Area area) const
{
    Vector2f size = content;
    // Adds edges from the padding outwards until area is reached. Content 100 wide with padding 5
    // and border 1 on each side gives 110 for PADDING and 112 for BORDER.
    for (int a = PADDING; a >= area && a >= MARGIN; --a) {
        size.x += edges[a][LEFT] + edges[a][RIGHT];
        size.y += edges[a][TOP] + edges[a][BOTTOM];
    }
    return size;
}

Vector2f Box::GetPosition(Area area) const
{
    switch (area) {
    case MARGIN: return {-edges[MARGIN][LEFT], -edges[MARGIN][TOP]};
    case BORDER: return {0, 0};
    case PADDING: return {edges[BORDER][LEFT], edges[BORDER][TOP]};
    case CONTENT:
        return {edges[BORDER][LEFT] + edges[PADDING][LEFT], edges[BORDER][TOP] + edges[PADDING][TOP]};
    }
    return {0, 0};
}

bool Box::operator==(const Box& o) const
{
    if (content != o.content) return false;
    for (int a = 0; a < 3; ++a)
        for (int e = 0; e < 4; ++e)
            if (edges[a][e] != o.edges[a][e]) return false;
    return true;
}

}  // namespace Rocket::Core
