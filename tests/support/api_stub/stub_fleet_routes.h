#pragma once

class ApiStub;

/// The fleet as the server answers it: cars with their photos, documents, maintenance records and
/// authors embedded, the "search", column and "alert" filters of "/api/voitures", and one main
/// photo per car.
void installFleetRoutes(ApiStub &stub);
