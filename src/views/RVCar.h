#pragma once

// The sprite node of one job car behind an engine. The model only needs the size of the car catalogue:
// car ids run from 1 to numCars.
class RVCar {
public:
    static constexpr int numCars = 100;
};
