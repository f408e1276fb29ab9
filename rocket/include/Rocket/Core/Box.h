#pragma once

#include <Rocket/Core/Vector2.h>

namespace Rocket::Core {

// An element's layout box: content size plus padding, border and margin edges.
class Box {
public:
    enum Area { MARGIN = 0, BORDER = 1, PADDING = 2, CONTENT = 3 };
    enum Edge { TOP = 0, RIGHT = 1, BOTTOM = 2, LEFT = 3 };

    // Size of the given area (content plus the edges inside it).
    Vector2f GetSize(Area area = CONTENT) const;
    // Offset of the area's top-left corner from the border box's top-left corner.
    Vector2f GetPosition(Area area = CONTENT) const;
    // Width of one edge of MARGIN, BORDER or PADDING.
    float GetEdge(Area area, Edge edge) const { return edges[area][edge]; }
    void SetEdge(Area area, Edge edge, float size) { edges[area][edge] = size; }
    void SetContent(const Vector2f& size) { content = size; }
    bool operator==(const Box& o) const;
    bool operator!=(const Box& o) const { return !(*this == o); }

private:
    Vector2f content;
    float edges[3][4] = {};
};

}  // namespace Rocket::Core
