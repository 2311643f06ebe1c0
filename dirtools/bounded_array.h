// Arrays with a lower and an upper bound per dimension, as the directory routines fill them.
#pragma once
#include <vector>

#include "console/console.h"

// One dimension, indices lower..upper. An index outside is run-time error 9.
template <typename T>
class BoundedArray {
 public:
  BoundedArray(int lower, int upper) : lower_(lower), upper_(upper), items_(Size(lower, upper)) {}
  int lower() const { return lower_; }
  int upper() const { return upper_; }
  T& operator()(int i) { return items_[Index(i)]; }
  const T& operator()(int i) const { return items_[Index(i)]; }

 private:
  static size_t Size(int lower, int upper) { return upper >= lower ? size_t(upper - lower + 1) : 0; }
  size_t Index(int i) const {
    if (i < lower_ || i > upper_) ConRaise(err::kSubscriptOutOfRange);
    return size_t(i - lower_);
  }
  int lower_, upper_;
  std::vector<T> items_;
};

// Two dimensions, (lower1..upper1, lower2..upper2), stored row by row.
template <typename T>
class BoundedArray2 {
 public:
  BoundedArray2(int lower1, int upper1, int lower2, int upper2)
      : lower1_(lower1), upper1_(upper1), lower2_(lower2), upper2_(upper2),
        items_(Size(lower1, upper1) * Size(lower2, upper2)) {}
  int lower(int dim) const { return dim == 1 ? lower1_ : lower2_; }
  int upper(int dim) const { return dim == 1 ? upper1_ : upper2_; }
  T& operator()(int i, int j) { return items_[Index(i, j)]; }
  const T& operator()(int i, int j) const { return items_[Index(i, j)]; }

 private:
  static size_t Size(int lower, int upper) { return upper >= lower ? size_t(upper - lower + 1) : 0; }
  size_t Index(int i, int j) const {
    if (i < lower1_ || i > upper1_ || j < lower2_ || j > upper2_) ConRaise(err::kSubscriptOutOfRange);
    return size_t(i - lower1_) * Size(lower2_, upper2_) + size_t(j - lower2_);
  }
  int lower1_, upper1_, lower2_, upper2_;
  std::vector<T> items_;
};
