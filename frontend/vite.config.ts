import { defineConfig } from 'vite';

// Files under public/ keep their names (the page's icon, the logos); the
// scripts and the style sheet get content-hashed names under assets/.
export default defineConfig({
  base: '/',
  server: { host: 'localhost', port: 5173, strictPort: true },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    assetsInlineLimit: 0,
    // The page is served from memory by the host: no preload hints to chase.
    modulePreload: false,
  },
});
