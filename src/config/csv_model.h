#pragma once

#include "config/csv_loader.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// A record read from one sheet row.
class CsvModel
{
public:
    virtual ~CsvModel() = default;
    // Fills the record from the row and returns it.
    virtual CsvModel& LoadData(const CSVData& i_row) = 0;
};

class CsvModelLoader
{
public:
    // One T per cached row of the sheet, in row order; empty when the sheet is not cached.
    template <class T> static std::vector<T> LoadModel(const std::string& i_csvSheet)
    {
        static_assert(std::is_base_of_v<CsvModel, T>, "LoadModel<T>() needs a CsvModel");
        std::vector<T> models;
        const CSVLoader::Sheet sheet = CSVLoader::GetCsvSheet(i_csvSheet);
        if (!sheet) return models;
        models.reserve(sheet->size());
        for (const CSVData& row : *sheet) {
            T model;
            model.LoadData(row);
            models.push_back(std::move(model));
        }
        return models;
    }
};
