// The colour mode the user chose, kept in browser storage.
export type ColourMode = 'light' | 'dark' | 'system';

const STORAGE_KEY = 'desktop-theme';

export function storedColourMode(): ColourMode {
  try {
    const value = localStorage.getItem(STORAGE_KEY);
    if (value === 'light' || value === 'dark' || value === 'system') return value;
  } catch {
    // Storage can be unavailable; fall back to the system's choice.
  }
  return 'system';
}

export function storeColourMode(mode: ColourMode): void {
  try {
    localStorage.setItem(STORAGE_KEY, mode);
  } catch {
    // Not kept; still applied for this session.
  }
}

let followSystem: (() => void) | undefined;

export function applyColourMode(mode: ColourMode = storedColourMode()): void {
  const query = window.matchMedia('(prefers-color-scheme: dark)');
  const apply = () => {
    const dark = mode === 'dark' || (mode === 'system' && query.matches);
    document.documentElement.classList.toggle('dark', dark);
    document.documentElement.style.colorScheme = dark ? 'dark' : 'light';
  };
  apply();
  if (followSystem) query.removeEventListener('change', followSystem);
  followSystem = mode === 'system' ? apply : undefined;
  if (followSystem) query.addEventListener('change', followSystem);
}
